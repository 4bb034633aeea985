#pragma once

// Running a benchmark's case in a child process of its own, so that its peak resident memory
// (VmHWM) is its own, and reading its times back.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct ChildResult
{
    double seconds = 0;
    // The processor time of the process over the same span: on a machine shared with other work,
    // the wall-clock time also counts the waits for a processor.
    double processorSeconds = 0;
    double peakMegabytes = 0;
    double residentMegabytes = 0;
    qint64 count = 0;
};

// Wall-clock and processor time from its start.
class Stopwatch
{
public:
    Stopwatch()
        : m_processorStart(processorSeconds())
    {
        m_wall.start();
    }

    double seconds() const { return double(m_wall.nsecsElapsed()) / 1e9; }
    double processor() const { return processorSeconds() - m_processorStart; }

private:
    static double processorSeconds()
    {
        timespec now {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }

    QElapsedTimer m_wall;
    double m_processorStart;
};

inline double statusMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Runs the case in a child process and reads its result back through a pipe.
inline ChildResult inChild(const std::function<ChildResult()> &work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        ChildResult result = work();
        result.peakMegabytes = statusMegabytes("VmHWM:");
        if (result.residentMegabytes == 0)
            result.residentMegabytes = statusMegabytes("VmRSS:");
        const ssize_t written = write(channel[1], &result, sizeof result);
        _exit(written == ssize_t(sizeof result) ? 0 : 1);
    }
    close(channel[1]);
    ChildResult result;
    if (read(channel[0], &result, sizeof result) != ssize_t(sizeof result))
        result = {};
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}
