// Hints the processor to load the addressed cache line; returns no value.
void scan(const int* values) { __builtin_prefetch(values); }
