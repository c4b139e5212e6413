// The tallypop-eval program: the command's arguments and the standard streams.
#include <iostream>

#include "eval/eval_command.hpp"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    return eval::run_eval(argc, argv, std::cin, std::cout, std::cerr);
}
