// Placeholder entry until the frame lands.
int main() { return 1; }
