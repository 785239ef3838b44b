// The program entry: Malvetrin reads no arguments.
int main() { return 0; }
