// "Concentrated Loads": a picture, the switch that applies the loads and
// the button that opens their table, and a note on axial loads.
#pragma once

#include <memory>

#include "spring_dialog.h"

namespace kestra {

class TDlgConLoads : public TApplyTableDialog {
  Q_OBJECT

 public:
  explicit TDlgConLoads(TDialogHost host, QWidget* parent = nullptr);
  ~TDlgConLoads() override;

  QCheckBox* ChkConLoads() const { return CheckBox(); }
  QPushButton* btnConLoads() const { return Button(); }
  QLabel* lblAxialNote() const { return axial_note_.get(); }

 private:
  // The picture shows an axial load at the top; the analysis needs it at
  // every node it acts on.
  std::unique_ptr<QLabel> axial_note_;
};

}  // namespace kestra
