/* Start-up of a .COM program and the device-error interrupt routine.
 *
 * DOS loads a .COM image at offset 100h with CS = DS = ES = SS = the PSP's
 * segment and SP near the top of the segment. The C++ code is compiled as
 * 16-bit code with 32-bit operands (gcc -m16), so it expects ESP's upper
 * half to be zero and DS = ES = SS throughout.
 */
    .code16

/* Smallest stack the program will start with, in bytes. */
    .set STACK_MIN, 4096

    .section .text.start, "ax"
    .globl _start
_start:
    cld
    movzwl %sp, %esp
    andl $0xfffc, %esp
    movl $__bss_end + STACK_MIN, %eax
    cmpl %esp, %eax
    ja no_memory

    /* The zeroed data is not in the file: clear it. */
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb

    fninit
    calll qor_start_args        /* argc in eax, argv in qor_argv */
    pushl $qor_argv
    pushl %eax
    calll main
    pushl %eax
    calll qor_exit

no_memory:
    movb $0x09, %ah
    movw $no_memory_text, %dx
    int $0x21
    movw $0x4c08, %ax
    int $0x21

no_memory_text:
    .ascii "Not enough memory\r\n$"

/* INT 24h: DOS met a device error inside one of its calls. The routine
 * moves to a stack of its own in the program's segment (DOS may call it on
 * its own stack), saves every register, hands the error code (DI's low
 * byte) and the information word (AX) to qor_device_error with the
 * device (BP:SI), and answers DOS in AL with what that returns. A
 * hardretn inside the handler comes back through qor_int24_fail, which
 * drops the handler's frames and answers 3 (fail), so the interrupted
 * INT 21h call returns with the carry flag set.
 */
    .text
    .globl qor_int24
qor_int24:
    movw %ax, %cs:int24_ax
    movw %ss, %cs:int24_ss
    movl %esp, %cs:int24_esp
    movw %cs, %ax
    movw %ax, %ss
    movl $int24_stack_top, %esp
    pushw %ds
    pushw %es
    pushal
    movw %ax, %ds
    movw %ax, %es
    cld
    movswl %si, %ecx
    pushl %ecx
    movswl %bp, %ecx
    pushl %ecx
    movswl int24_ax, %ecx
    pushl %ecx
    movw %di, %cx
    movzbl %cl, %ecx
    pushl %ecx
    calll qor_device_error
int24_answer:
    movb %al, int24_ax
    movl $int24_stack_top - 36, %esp
    popal
    popw %es
    popw %ds
    movw %cs:int24_ss, %ss
    movl %cs:int24_esp, %esp
    movw %cs:int24_ax, %ax
    iret

    .globl qor_int24_fail
qor_int24_fail:
    movb $3, %al
    jmp int24_answer

    .bss
    .balign 4
int24_esp:  .skip 4             /* the stack DOS called us on */
int24_ss:   .skip 2
int24_ax:   .skip 2             /* AX on entry; AL becomes the answer */
int24_stack:
    .skip 1024                  /* the handler's own stack */
int24_stack_top:

    .section .note.GNU-stack, "", @progbits
