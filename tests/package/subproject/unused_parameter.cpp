// An unused parameter: a warning under -Wextra, which this consumer's build allows.
int ignoresItsArgument(int argument) { return 0; }
