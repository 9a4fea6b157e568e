/* Preloaded into qor by bench/run --qor-cores N: sched_getaffinity says
 * the process may run on CPUs 0 to N-1 (QOR_BENCH_CORES), so that qor
 * starts the helpers of N cores on however few CPUs taskset gives it.
 * What it measures is the memory of N cores' helpers, not their speed. */
#define _GNU_SOURCE
#include <sched.h>
#include <stdlib.h>
#include <string.h>

int sched_getaffinity(pid_t pid, size_t size, cpu_set_t *set)
{
    (void)pid;
    const char *n = getenv("QOR_BENCH_CORES");
    int cores = n ? atoi(n) : 1;
    memset(set, 0, size);
    for (int i = 0; i < cores && (size_t)i < 8 * size; i++) {
        CPU_SET_S(i, size, set);
    }
    return 0;
}
