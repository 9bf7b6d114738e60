// How the sanitizers run every program of the simulated machine.

// A reset abandons memory by design; leaks are the simulated pool's business.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0:allocator_may_return_null=1:handle_abort=1:quarantine_size_mb=64";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
