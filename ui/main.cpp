// The program's entry point, linked only into the program itself.
#include "ui/application.h"

int main(int argc, char** argv)
{
    return RunApplication(argc, argv);
}
