/*
 * The program entry: passes the arguments and the page factory to the shared start-up.
 */
#include "app/page.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    return clicksmith::RunClicksmith(argc, argv, &clicksmith::CreatePages);
}
