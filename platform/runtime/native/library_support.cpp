// The C library functions that only FreeType and libpng call.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" {

char* strstr(const char* text, const char* pattern) {
    const size_t length = strlen(pattern);
    for (; strncmp(text, pattern, length) != 0; ++text) {
        if (*text == 0) return nullptr;
    }
    return const_cast<char*>(text);
}

// An insertion sort: the tables that come here are short and nearly in order.
void qsort(void* elements, size_t count, size_t size, int (*compare)(const void*, const void*)) {
    auto* first = static_cast<uint8_t*>(elements);
    for (size_t i = 1; i < count; ++i) {
        for (uint8_t* item = first + i * size; item > first && compare(item - size, item) > 0; item -= size) {
            std::swap_ranges(item - size, item, item);
        }
    }
}

}  // extern "C"

// _setjmp(buffer) and longjmp(buffer, value) keep and bring back what the UEFI calling convention preserves: eight
// general registers, the stack pointer, the return address and XMM6 to XMM15, in 240 of the buffer's 256 bytes.
asm(R"(
    .text
    .globl _setjmp
_setjmp:
    .set slot, 0
    .irp register, rbx, rbp, rsi, rdi, r12, r13, r14, r15
    mov %\register, slot(%rcx)
    .set slot, slot + 8
    .endr
    lea 8(%rsp), %rax
    mov %rax, 64(%rcx)
    mov (%rsp), %rax
    mov %rax, 72(%rcx)
    .irp number, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
    movdqu %xmm\number, 80 + 16 * (\number - 6)(%rcx)
    .endr
    xor %eax, %eax
    ret

    .globl longjmp
longjmp:
    .set slot, 0
    .irp register, rbx, rbp, rsi, rdi, r12, r13, r14, r15
    mov slot(%rcx), %\register
    .set slot, slot + 8
    .endr
    .irp number, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
    movdqu 80 + 16 * (\number - 6)(%rcx), %xmm\number
    .endr
    mov 64(%rcx), %rsp
    mov %edx, %eax
    cmp $1, %eax
    adc $0, %eax
    jmp *72(%rcx)
)");
