// itmdecl: the I.T.M. commission declaration program.
#include "app/Program.h"

int main(int argc, char** argv) {
    return app::run(argc, argv);
}
