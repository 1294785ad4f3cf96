// A pass that prefetches by hand, and a comment that only names __builtin_prefetch(x).
void scan(const int* values) {
  for (int i = 0; i < 8; ++i) __builtin_prefetch(values + i);
}
