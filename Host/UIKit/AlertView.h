#pragma once

// The application's modal alert: a title, a message and its buttons. The
// window back end installs a presenter that shows it and returns the index of
// the button chosen (-1: closed without a choice); headless there is none.
// Main thread.

#include <string>
#include <vector>

typedef int (*AlertPresenter)(const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttons);

// Null removes the presenter.
void SetAlertPresenter(AlertPresenter presenter);
AlertPresenter GetAlertPresenter();
