#pragma once
#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>

// The one way a coroutine sends work off the GUI thread and waits for it: `work`
// runs on Qt's thread pool with `args`, both held by value in this frame until
// the result is back. Pass a named lambda, never one written in the call: GCC 12
// destroys temporaries inside a co_await expression too early
// (tests/scripts/check-coawait keeps that shape out of the code).
template<typename Work, typename... Args>
QCoro::Task<std::invoke_result_t<Work, Args...>> onWorkerThread(Work work, Args... args)
{
    QFuture<std::invoke_result_t<Work, Args...>> running = QtConcurrent::run(std::move(work), std::move(args)...);
    co_return co_await running;
}

// The same on a pool of its own, which bounds how many such jobs run at once.
template<typename Work, typename... Args>
QCoro::Task<std::invoke_result_t<Work, Args...>> onWorkerThread(QThreadPool &pool, Work work, Args... args)
{
    QFuture<std::invoke_result_t<Work, Args...>> running = QtConcurrent::run(&pool, std::move(work), std::move(args)...);
    co_return co_await running;
}
