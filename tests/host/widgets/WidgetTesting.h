// Widget test helpers: a host with the user interface started and, per test, the widgets
// of a fresh session (the main window with its stock menus, nothing else).
#pragma once

#include "HostFixture.h"

#include <kthost/Viewport.h>

#include <string>
#include <vector>

namespace kttest {

class WidgetTest : public HostTest {
  protected:
    static void SetUpTestSuite() {
        kthost::startSession();
        kthost::startUi();
    }

    void SetUp() override {
        HostTest::SetUp();
        kthost::resetWidgets();
    }

    /// The labels (or names) of a layout's or menu's children, as hostUI -list gives them.
    std::vector<std::string> children(const std::string& parent) { return strings("hostUI -list " + parent); }
};

}  // namespace kttest
