// Placeholder for a subsystem whose code has not arrived yet.
