// The merleg program.
#include "ui/app/program.h"

int main(int argc, char* argv[]) { return merleg::RunMerleg(argc, argv); }
