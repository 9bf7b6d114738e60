// What the compiler and the C++ library call when no operating system is beneath them.
#include <cstdlib>
#include <string>

#include "platform/runtime/hardware.h"
#include "platform/runtime/print.h"

namespace {

[[noreturn]] void Fatal(const char* reason) {
    DebugWrite("Fatal: ");
    DebugWrite(reason);
    DebugWrite("\n");
    HaltMachine();
}

int gErrno;

}  // namespace

namespace std {

void __throw_bad_alloc() { Fatal("out of memory"); }
void __throw_bad_array_new_length() { Fatal("array too long"); }
void __throw_bad_function_call() { Fatal("empty function called"); }
void __throw_length_error(const char* what) { Fatal(what); }
void __throw_logic_error(const char* what) { Fatal(what); }
void __throw_out_of_range(const char* what) { Fatal(what); }
void __throw_out_of_range_fmt(const char* what, ...) { Fatal(what); }

// The library's headers expect these in its binary, which is not linked.
template class allocator<char>;
template class basic_string<char>;

}  // namespace std

extern "C" {

void abort() { Fatal("abort"); }
void __cxa_pure_virtual() { Fatal("pure virtual call"); }

// An image is never torn down object by object, so destructors of globals are not kept.
int atexit(void (*)()) { return 0; }

int* _errno() { return &gErrno; }
void __mingw_raise_matherr(int, const char*, double, double, double) {}

}  // extern "C"
