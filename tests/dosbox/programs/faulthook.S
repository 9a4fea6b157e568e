/* The resident INT 21h hook of FAULT.COM. For function 3Bh it asks
 * fault_wanted, on a stack of its own, whether this call is to meet a
 * device error; if so it raises INT 24h from that stack, as DOS raises it
 * from inside a call, and answers the caller as DOS would. The answer is
 * also left in the BIOS's inter-application byte at 0040:00F0. */
    .code16
    .text
    .globl fault_hook
fault_hook:
    cmpb $0x3b, %ah
    jne chain
    movw %ss, %cs:caller_ss
    movl %esp, %cs:caller_esp
    pushw %cs
    popw %ss
    movl $hook_stack_top, %esp
    pushal
    pushw %ds
    pushw %es
    pushw %cs
    popw %ds
    pushw %cs
    popw %es
    cld
    calll fault_wanted
    movw %ax, %cs:wanted
    popw %es
    popw %ds
    popal
    cmpw $0, %cs:wanted
    je back_to_caller_stack

    pushal
    movw %cs:fault_info, %ax
    movw $2, %di                /* not ready */
    int $0x24
    movb %al, %cs:answer
    pushw $0x40                 /* the answer, for SNAP.COM to report */
    popw %es
    movb %al, %es:0xf0
    popal
    movw %cs:caller_ss, %ss
    movl %cs:caller_esp, %esp
    cmpb $3, %cs:answer
    je fail
    cmpb $2, %cs:answer
    jne chain                   /* ignore, retry: the call goes on */
    movw $0x4c00, %ax           /* abort: the program ends */
    jmp chain
fail:
    movw $83, %ax               /* fail on INT 24h */
    stc
    lret $2                     /* keep these flags, drop the caller's */

back_to_caller_stack:
    movw %cs:caller_ss, %ss
    movl %cs:caller_esp, %esp
chain:
    ljmp *%cs:fault_old_vector

    .data
    .globl fault_old_vector
fault_old_vector: .word 0, 0
    .globl fault_info
fault_info: .word 0

    .bss
    .balign 4
caller_esp: .skip 4
caller_ss:  .skip 2
wanted:     .skip 2
answer:     .skip 1
    .balign 4
hook_stack: .skip 1024
hook_stack_top:

    .section .note.GNU-stack, "", @progbits
