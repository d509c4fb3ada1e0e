// SPDX-License-Identifier: MIT
// Preloaded (LD_PRELOAD) into every program of a suite run under qemu-user. qemu passes the
// kernel's answer that pidfds work (waitid(P_PIDFD)) but refuses clone(CLONE_PIDFD), which
// leaves QProcess with pid -1 and its destructor with kill(-1, SIGKILL). Answering that
// pidfds do not work sends Qt down its plain fork() path instead.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

static long realSyscall(long number, long a, long b, long c, long d, long e, long f)
{
    static long (*real)(long, ...);
    if (!real)
        real = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    return real(number, a, b, c, d, e, f);
}

// Qt's forkfd asks through syscall(); the unused arguments are read as the ABI leaves them.
long syscall(long number, ...)
{
    va_list list;
    va_start(list, number);
    long arguments[6];
    for (int i = 0; i < 6; ++i)
        arguments[i] = va_arg(list, long);
    va_end(list);
    if (number == SYS_waitid && arguments[0] == P_PIDFD) {
        errno = EINVAL;
        return -1;
    }
    return realSyscall(number, arguments[0], arguments[1], arguments[2], arguments[3],
                       arguments[4], arguments[5]);
}

int waitid(idtype_t type, id_t id, siginfo_t *info, int options)
{
    if ((int)type == P_PIDFD) {
        errno = EINVAL;
        return -1;
    }
    return (int)realSyscall(SYS_waitid, type, id, (long)info, options, 0, 0);
}
