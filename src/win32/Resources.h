#pragma once
// The identifiers of the program's resources, shared by poramina.rc and the code.

#define IDI_PORAMINA 1
#define IDR_TILES 100
