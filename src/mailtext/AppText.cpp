/*
 * Gives AppText's constructor and virtual destructor their defaulted definitions, out of line.
 */
#include "mailtext/AppText.h"

AppText::AppText() = default;
AppText::~AppText() = default;
