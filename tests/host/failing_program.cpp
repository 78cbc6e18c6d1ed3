// Stands in for a downloaded engine program that starts but does not work: whatever it is asked,
// it exits with 1. The Windows suites use it where the Linux ones write a shell script.
int main() { return 1; }
