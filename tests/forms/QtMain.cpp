// The test runner of the forms layer: one QApplication for every test, headless unless told.
#include <QApplication>

#include <gtest/gtest.h>

#include "platform/forms/Application.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    Forms::Application->Initialize();
    return RUN_ALL_TESTS();
}
