#include "game/flow/Quillon.h"

int main() { return quillon::RunQuillon(); }
