/*
 * Answers an export request with a modal information box and leaves the passed options untouched.
 */
#include "ui/ExportDialog.h"

#include <QMessageBox>

namespace tess {

void OpenExportDialog(QWidget* parent, tess::cli::CommonOptions&) {
  QMessageBox::information(parent, QObject::tr("Export"),
                           QObject::tr("Export is not built in this branch"));
}

}  // namespace tess
