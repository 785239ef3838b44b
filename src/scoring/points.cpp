// Points of the five disciplines.
namespace mv {}
