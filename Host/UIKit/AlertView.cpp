#include "Host/UIKit/AlertView.h"

namespace
{
AlertPresenter gAlertPresenter = nullptr;
}

void SetAlertPresenter(AlertPresenter presenter)
{
    gAlertPresenter = presenter;
}

AlertPresenter GetAlertPresenter()
{
    return gAlertPresenter;
}
