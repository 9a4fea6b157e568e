/* The resident INT 21h hook of SNAP.COM: before function 07h goes on to
 * DOS, it notes the caller's DS, ES and SS (in snap_caller_segments), calls
 * snap_key_wait on a stack of its own with DS = ES = SS = its own segment,
 * then chains to the previous handler with every register and flag as it
 * came (the contract of hookstack.inc), so DOS reads the key as if the
 * hook were not there. */
#include "hookstack.inc"

    .code16
    .text
    .globl snap_hook
snap_hook:
    cmpb $0x07, %ah
    jne chain
    movw %ds, %cs:snap_caller_segments
    movw %es, %cs:snap_caller_segments + 2
    movw %ss, %cs:snap_caller_segments + 4
    enter_hook_stack
    call_c snap_key_wait
    leave_hook_stack
chain:
    ljmp *%cs:snap_old_vector

    .data
    .globl snap_old_vector
snap_old_vector: .word 0, 0
    .globl snap_caller_segments
snap_caller_segments: .word 0, 0, 0    /* DS, ES, SS */

    hook_stack_bss

    .section .note.GNU-stack, "", @progbits
