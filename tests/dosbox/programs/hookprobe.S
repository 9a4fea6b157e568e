/* hook_probe(): calls INT 21h with every register and the flags taken from
 * probe_in, and records every register and the flags as the call left
 * them in probe_out, so that the caller can see what the call changed.
 * Both are ProbeRegs of t_hook.cpp: EAX, EBX, ECX, EDX, ESI, EDI, EBP,
 * ESP, then DS, ES, FS, GS, SS and the flags, each in a 32-bit slot. The
 * probe fills in ESP, DS and SS of probe_in itself: the call runs on the
 * program's own stack and data segment. After the call nothing is trusted
 * but CS: the results are stored through CS, and the stack, the segments
 * and the compiled code's registers are put back from what was saved. */
    .code16
    .text
    .globl hook_probe
hook_probe:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %es
    pushw %fs
    pushw %gs
    pushfw
    movl %esp, probe_in + 28
    movw %ds, probe_in + 32
    movw %ss, probe_in + 48
    movw probe_in + 36, %es
    movw probe_in + 40, %fs
    movw probe_in + 44, %gs
    pushw probe_in + 52
    movl probe_in + 0, %eax
    movl probe_in + 4, %ebx
    movl probe_in + 8, %ecx
    movl probe_in + 12, %edx
    movl probe_in + 16, %esi
    movl probe_in + 20, %edi
    movl probe_in + 24, %ebp
    popfw                       /* ESP is probe_in's again */
    int $0x21
    movw %ss, %cs:probe_out + 48
    movl %esp, %cs:probe_out + 28
    movw %cs:probe_in + 48, %ss
    movl %cs:probe_in + 28, %esp
    pushfw
    popw %cs:probe_out + 52
    movl %eax, %cs:probe_out + 0
    movl %ebx, %cs:probe_out + 4
    movl %ecx, %cs:probe_out + 8
    movl %edx, %cs:probe_out + 12
    movl %esi, %cs:probe_out + 16
    movl %edi, %cs:probe_out + 20
    movl %ebp, %cs:probe_out + 24
    movw %ds, %cs:probe_out + 32
    movw %es, %cs:probe_out + 36
    movw %fs, %cs:probe_out + 40
    movw %gs, %cs:probe_out + 44
    movw %cs:probe_in + 32, %ds
    popfw
    popw %gs
    popw %fs
    popw %es
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl

    .section .note.GNU-stack, "", @progbits
