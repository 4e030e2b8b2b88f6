/*
 * Refuses any edit whose text cannot be converted to Windows-1252.
 */
#include "cp1252_validator.h"

#include "shell/text_codec.h"

QValidator::State Cp1252Validator::validate(QString& input, int&) const
{
    return ToCp1252(input) ? Acceptable : Invalid;
}
