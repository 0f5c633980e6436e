/*
 * Prints the executable's folder with no newline, so callers can compare it exactly.
 */
#include "platform/ExecutableDirectory.h"

#include <iostream>

int main()
{
    std::cout << flipbook::executableDirectory();
    return 0;
}
