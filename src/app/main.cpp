/*
 * Hands the whole program, from start-up to exit status, to run_receiver with default hooks.
 */
#include "app/startup.h"

int main(int argc, char** argv)
{
    return korvane::run_receiver(argc, argv);
}
