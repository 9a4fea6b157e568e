/* The resident INT 21h hook of FAULT.COM. For its function (fault_function,
 * 3Bh unless told) it asks fault_wanted, on a stack of its own, whether
 * this call is to meet a device error; if so it raises INT 24h from that
 * stack, as DOS raises it from inside a call, and answers the caller as
 * DOS would, an answer the information word does not allow included. The
 * handler's answer is also left in the BIOS's inter-application byte at
 * 0040:00F0.
 *
 * Registers, as DOS keeps them (see hookstack.inc): a call that fails
 * (answer 3) returns AX = 83 (fail on INT 24h) and CF set; every other
 * register, and every flag but CF, as the caller had them: the caller's
 * own flags word, from its INT frame, with CF set in it. A call that goes
 * on (ignore, retry, or no fault) reaches DOS with the caller's registers.
 * Abort hands DOS function 4Ch, which ends the program. */
#include "hookstack.inc"

    .code16
    .text
    .globl fault_hook
fault_hook:
    cmpb %cs:fault_function, %ah
    jne chain
    movw %ds, %cs:fault_path_segment
    movw %dx, %cs:fault_path_offset
    enter_hook_stack
    call_c fault_wanted, wanted
    cmpw $0, %cs:wanted
    je back_to_caller_stack

    pushal
    pushw %es
    movw %cs:fault_info, %ax
    movw $2, %di                /* not ready */
    int $0x24
    pushw $0x40                 /* the answer, for SNAP.COM to report */
    popw %es
    movb %al, %es:0xf0
    popw %es
    /* An answer the information word does not allow becomes what DOS
     * makes of it: ignore and retry become fail, fail becomes abort. */
    movb %cs:fault_info + 1, %ah
    cmpb $0, %al
    jne 1f
    testb $0x20, %ah
    jnz 3f
    movb $3, %al
1:  cmpb $1, %al
    jne 2f
    testb $0x10, %ah
    jnz 3f
    movb $3, %al
2:  cmpb $3, %al
    jne 3f
    testb $0x08, %ah
    jnz 3f
    movb $2, %al
3:  movb %al, %cs:answer
    popal
    leave_hook_stack
    cmpb $3, %cs:answer
    je fail
    cmpb $2, %cs:answer
    jne chain                   /* ignore, retry: the call goes on */
    movw $0x4c00, %ax           /* abort: the program ends */
    jmp chain
fail:
    movw $83, %ax               /* fail on INT 24h */
    pushw %bp
    movw %sp, %bp
    orb $1, 6(%bp)              /* CF in the caller's flags: BP, IP, CS, FLAGS */
    popw %bp
    iret

back_to_caller_stack:
    leave_hook_stack
chain:
    ljmp *%cs:fault_old_vector

    .data
    .globl fault_old_vector
fault_old_vector: .word 0, 0
    .globl fault_info
fault_info: .word 0
    .globl fault_path_segment
fault_path_segment: .word 0     /* DS:DX of the call, its path */
    .globl fault_path_offset
fault_path_offset: .word 0
    .globl fault_function
fault_function: .byte 0x3b

    hook_stack_bss
wanted:     .skip 2
answer:     .skip 1

    .section .note.GNU-stack, "", @progbits
