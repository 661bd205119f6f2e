#pragma once
// The one way a test waits for a coroutine: run it on the event loop to its end.
#include <QCoroTask>
#include <QTest>
#include <optional>

template<typename T>
T awaitTask(QCoro::Task<T> task, int limitMs = 15000)
{
    std::optional<T> result;
    // A named lambda: its captures outlive the coroutine's waits.
    auto run = [&]() -> QCoro::Task<> { result = co_await std::move(task); };
    run();
    if (!QTest::qWaitFor([&] { return result.has_value(); }, limitMs))
        qFatal("a coroutine under test did not finish");
    return std::move(*result);
}
