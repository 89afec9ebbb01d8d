/*
 * Pastes PORAMINA_VERSION after the name at compile time; the text is static.
 */
#include "Version.h"

const char* VersionLine()
{
    return "poramina " PORAMINA_VERSION;
}
