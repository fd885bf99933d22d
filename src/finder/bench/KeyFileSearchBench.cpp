// The search for key files in one home, timed in this process: until the first file is
// handed over and until the search ends, with the directory entries it looked at and
// those it had to look up one by one. Prints one "name value" line per figure.
// Usage: key_file_search_bench HOME

#include "finder/KeyFileFinder.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: key_file_search_bench HOME\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::duration elapsed) {
        return std::chrono::duration<double, std::milli>(elapsed).count();
    };
    tovek::finder::KeyFileEnvironment environment;
    environment.home = argv[1];
    const Clock::time_point start = Clock::now();
    double first = -1;
    const tovek::finder::KeyFileSearchResult result = tovek::finder::findKeyFiles(
        tovek::finder::keyFileSearchPlaces(environment), {},
        {.stopRequested = {}, .found = [&](const tovek::finder::FoundKeyFile&) {
             if (first < 0)
                 first = milliseconds(Clock::now() - start);
         }});
    const double whole = milliseconds(Clock::now() - start);
    if (!result.complete) {
        std::fprintf(stderr, "the search stopped early: the figures would not be the whole\n");
        return 1;
    }
    std::printf("first_file_ms %.3f\nsearch_ms %.3f\nentries %zu\nlookups %zu\nfiles %zu\n", first,
                whole, result.entries, result.lookups, result.files.size());
    return 0;
}
