// A validator for text fields whose content is stored as Windows-1252 bytes.
#pragma once

#include <QValidator>

// The name field takes only what the 8-bit highscore entry can hold.
class Cp1252Validator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};
