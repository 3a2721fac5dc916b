// Entry point of the glowparlour executable (desktop window or headless script runner).
int main() { return 0; }
