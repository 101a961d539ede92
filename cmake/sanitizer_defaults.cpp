// Built into the programs of the sanitizer build only; ASAN_OPTIONS still overrides these.
//
// intercept_tls_get_addr=0: this toolchain's sanitizer runtime guesses the bounds of a dynamic
// TLS block from a header this glibc no longer writes, so a block of Mesa's software GL can be
// recorded as [0xeef, 0x1800001ff1) and the leak scan at exit crashes on it ("Tracer caught
// signal 11"), or not, depending on where the block lands. This glibc takes those blocks from
// malloc, so the leak scan still reaches them through the thread's own pointers.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
