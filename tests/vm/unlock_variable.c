// Clears the immutable flag that efivarfs puts on variables it does not know, as `chattr -i FILE` would: the guest's
// busybox has no chattr. No C library: the guest has none for it.
#include <linux/fs.h>

enum { kOpen = 2, kIoctl = 16, kExit = 60 };

static long Call(long number, long a, long b, long c) {
    long result;
    __asm__ volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
    return result;
}

__attribute__((used)) void Run(long* stack) {
    char** argv = (char**)(stack + 1);
    int flags = 0;
    const long file = Call(kOpen, (long)argv[1], 0, 0);
    int failed = file < 0 || Call(kIoctl, file, FS_IOC_GETFLAGS, (long)&flags) < 0;
    flags &= ~FS_IMMUTABLE_FL;
    failed = failed || Call(kIoctl, file, FS_IOC_SETFLAGS, (long)&flags) < 0;
    Call(kExit, failed, 0, 0);
}

__attribute__((naked)) void _start(void) { __asm__("mov %rsp, %rdi\n and $-16, %rsp\n call Run\n"); }
