// The tallypop-eval program: the command's arguments and the standard streams.
#include <csignal>
#include <iostream>

#include "eval/eval_command.hpp"

int main(int argc, char** argv) {
    // A closed pipe is a write error to report, not a signal that ends the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);   // the run writes its answers out itself
    return eval::run_eval(argc, argv, std::cin, std::cout, std::cerr);
}
