/* The resident INT 21h hook of SNAP.COM: before function 07h goes on to
 * DOS, it calls snap_key_wait on a stack of its own with DS = ES = SS =
 * its own segment, then chains to the previous handler with every
 * register as it came. */
    .code16
    .text
    .globl snap_hook
snap_hook:
    cmpb $0x07, %ah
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
    calll snap_key_wait
    popw %es
    popw %ds
    popal
    movw %cs:caller_ss, %ss
    movl %cs:caller_esp, %esp
chain:
    ljmp *%cs:snap_old_vector

    .data
    .globl snap_old_vector
snap_old_vector: .word 0, 0

    .bss
    .balign 4
caller_esp: .skip 4
caller_ss:  .skip 2
    .balign 4
hook_stack: .skip 1024
hook_stack_top:

    .section .note.GNU-stack, "", @progbits
