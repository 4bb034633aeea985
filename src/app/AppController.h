#pragma once

#include <QString>

// The application's delegate: what the rest of the program asks of the application as a whole.
class AppController
{
public:
    // The name of the application's own folders ("Vellumo").
    static QString appPathName();
};
