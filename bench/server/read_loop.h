#pragma once

#include "https_client.h"

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

// GET `target` once per iteration on one keep-alive connection; the answer's
// size is kept as a counter. Stops the figure on the first failed read.
inline void readRepeatedly(benchmark::State &state, Client &connection, const std::string &target)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto result = connection.send(boost::beast::http::verb::get, target);
        if (!result || result->status != 200) {
            state.SkipWithError("the read failed");
            break;
        }
        bytes = result->bodySize;
    }
    state.counters["answer_bytes"] = double(bytes);
}

} // namespace bench
