// What every filter's dialog shows through its bundle, checked once for all filters: Cancel keeps
// only the dialog state, OK is repeated silently and its record replays, the registry entry keeps
// the rows' order, and settings files go out and come back with the filter's signature.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QImage>
#include <QTabWidget>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Host/Bundle.h"
#include "Host/Handles.h"
#include "Host/Registry.h"
#include "Platform/Toolkit/EventLoop.h"
#include "Platform/Toolkit/Screenshot.h"
#include "Platform/Toolkit/Tags.h"
#include "Plugins/Contract/BundleRows.h"
#include "Plugins/Contract/FilterContract.h"
#include "Plugins/TestKit/DialogRun.h"
#include "Plugins/TestKit/PluginRun.h"
#include "Plugins/TestKit/SettingsFile.h"
#include "PluginsCommon/Cocoa/tests/DialogLayoutCheck.h"

namespace {

using contract::FilterContract;
using contract::RowFacts;
using namespace testkit;

namespace fs = std::filesystem;

// Lets the dialog settle as it does before a user looks at it: a pane change resizes the window,
// and the preview is drawn anew at its size once the resize is over (a quarter of a second).
void Settle() {
  QEventLoop wait;
  QTimer::singleShot(400, &wait, &QEventLoop::quit);
  wait.exec();
  while (Toolkit::IsTransformInProgress() || Toolkit::IsInputWaiting()) QCoreApplication::processEvents();
}

// The tallest band of the preview drawn wholly black: part of the view that no image reached (the
// photo has no black row; the image's frame is a line).
int BlackBandInThePreview(QDialog* dialog) {
  auto* view = qobject_cast<QWidget*>(Toolkit::ViewWithTag(dialog, 10000));
  if (!view) return 0;
  const QImage image = view->grab().toImage();
  int band = 0, tallest = 0;
  for (int y = 0; y < image.height(); ++y) {
    bool all = true;
    for (int x = 2; x < image.width() - 2 && all; ++x) all = (image.pixel(x, y) & 0xFFFFFFu) == 0;
    band = all ? band + 1 : 0;
    tallest = std::max(tallest, band);
  }
  return tallest;
}

// Presses `button` and answers the file sheet it opens with `path`.
void ChooseFile(QDialog* dialog, const char* button, const fs::path& path) {
  Press(dialog, button);
  auto* sheet = dialog->findChild<QFileDialog*>();
  ASSERT_NE(sheet, nullptr) << button;
  sheet->selectFile(QString::fromStdString(path.string()));
  static_cast<QDialog*>(sheet)->accept(); // QFileDialog's own accept checks the chosen name
}

class DialogContract : public BundleDialog, public ::testing::WithParamInterface<const FilterContract*> {
 protected:
  DialogContract() : BundleDialog(GetParam()->bundle), filter(*GetParam()), rows(contract::LoadRows(filter.bundle)) {
    if (filter.drawsAtAnySettings) fixedSeed = 7;
    if (filter.layersOnly) UseLayeredPhoto();
  }

  // Turns to the contract's page and moves its slider.
  void MoveTheSlider(QDialog* dialog) const {
    if (filter.page >= 0 && Tabs(dialog)) Tabs(dialog)->setCurrentIndex(filter.page);
    Slide(dialog, filter.sliderTag, filter.sliderFrom);
  }

  std::vector<uint8_t> KeptRecord() const {
    const std::vector<uint8_t>* bytes = qlhost::HandleBytes(session->ParametersHandle());
    return bytes ? *bytes : std::vector<uint8_t>{};
  }

  // Writes a settings file holding `values`, opens it in the dialog and confirms; answers the run's
  // result (the kept record is then KeptRecord()).
  int16_t OpenSettingsFileWith(const std::vector<contract::Setting>& values, const char* name) {
    const fs::path file = temp / name;
    const std::vector<uint8_t> bytes = contract::SettingsFileOf(filter, rows, values);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return Run(photo, [&](QDialog* dialog) {
      ChooseFile(dialog, "openButton", file);
      Press(dialog, "okButton");
    });
  }

  const FilterContract& filter;
  const std::vector<RowFacts> rows;
};

TEST_P(DialogContract, ShowsATidyDialogOnThePhoto) {
  ExpectTidyDialog([&](QDialog* dialog) {
    bool shot = true;
    for (const contract::Picture& picture : filter.pictures) {
      const auto clickAll = [&] {
        for (int32_t tag : picture.clicks) {
          auto* control = dynamic_cast<QAbstractButton*>(Toolkit::ViewWithTag(dialog, tag));
          EXPECT_NE(control, nullptr) << picture.name << " tag " << tag;
          if (control) control->click();
        }
        Settle();
      };
      clickAll();
      const QString file =
          ScreenshotDir() + QStringLiteral("/%1-%2.png").arg(QString::fromUtf8(filter.bundle), QString::fromUtf8(picture.name));
      shot &= Toolkit::GrabWidgetToPng(dialog, file);
      clickAll();
    }
    if (filter.panePopup == 0) return shot;
    auto* popup = qobject_cast<QComboBox*>(Toolkit::ViewWithTag(dialog, filter.panePopup));
    if (!popup) return false;
    if (QTabWidget* tabs = Tabs(dialog)) tabs->setCurrentIndex(filter.panePage);
    for (int i = 0; i < popup->count(); ++i) {
      popup->setCurrentIndex(i);
      emit popup->activated(i);
      Settle();
      EXPECT_EQ(DialogLayoutViolations(dialog), std::vector<std::string>{}) << "pane " << i;
      EXPECT_LE(BlackBandInThePreview(dialog), 1) << "pane " << i << ": the preview is drawn at the window's new size";
      shot &= Toolkit::GrabWidgetToPng(
          dialog, ScreenshotDir() + QStringLiteral("/%1-pane%2.png").arg(QString::fromLatin1(filter.bundle)).arg(i));
    }
    return shot;
  });
}

// A settings-file name rather than words: "OrangeCyan", "ForeColorRED", "Zone_A".
bool LooksLikeAName(const std::string& label) {
  int capitals = 0;
  for (size_t i = 0; i < label.size(); ++i) {
    const bool capital = std::isupper(static_cast<unsigned char>(label[i])) != 0;
    capitals = capital ? capitals + 1 : 0;
    if (label[i] == '_' || capitals == 3) return true;
    if (capital && i > 0 && std::islower(static_cast<unsigned char>(label[i - 1]))) return true;
  }
  return false;
}

// `qlhost keys` speaks the dialog's words: a key's label is no settings-file name ("OrangeCyan",
// "ForeColorRED", "ZoneARValue"), and the values of a key its dialog chooses from a menu mean what
// the menu's items say, in the menu's order.
TEST_P(DialogContract, TheKeysSayWhatTheDialogShows) {
  const qlhost::BundleInfo bundle = qlhost::FindBundle(filter.bundle);
  ASSERT_TRUE(bundle.keys.has_value());
  for (const qlhost::ScriptKey& key : *bundle.keys) {
    const std::string code = qlhost::FourCCText(key.key);
    EXPECT_FALSE(LooksLikeAName(key.label)) << code << " is labelled \"" << key.label << "\"";
    if (key.type == qlhost::KeyType::Enum) {
      EXPECT_EQ(key.meanings.size(), key.values.size()) << code;
    }
  }
  Run(photo, [&](QDialog* dialog) {
    for (const qlhost::ScriptKey& key : *bundle.keys) {
      const RowFacts* row = contract::FindRow(rows, qlhost::FourCCText(key.key));
      if (key.type != qlhost::KeyType::Enum || !row || row->tag == 0) continue;
      auto* menu = qobject_cast<QComboBox*>(Toolkit::ViewWithTag(dialog, row->tag));
      if (!menu) continue; // radio buttons or a control of the filter's own
      std::vector<std::string> items;
      for (int i = 0; i < menu->count(); ++i) items.push_back(menu->itemText(i).toStdString());
      EXPECT_EQ(items, key.meanings) << qlhost::FourCCText(key.key);
    }
    Press(dialog, "cancelButton");
  });
}

TEST_P(DialogContract, CancelStoresTheDialogStateOnly) {
  ExpectCancelStoresTheDialogStateOnly(filter.statePage, filter.sliderTag);
}

TEST_P(DialogContract, OkIsRepeatedSilentlyAndItsRecordReplays) {
  const DialogOk ok = ExpectOkRepeatedSilently([&](QDialog* dialog) {
    MoveTheSlider(dialog);
    Press(dialog, "okButton");
  });
  ASSERT_TRUE(ok.recorded.has_value());
  ExpectRecordReplays(*ok.recorded, ok.viaDialog);
}

// A recorded run leaves out the keys of a switched-off feature and keeps them once it is on.
TEST_P(DialogContract, ARecordHoldsTheScriptedKeysOfTheFeaturesThatAreOn) {
  for (const FilterContract::OwnRecord& own : filter.ownRecords) {
    options.descriptor = contract::DescriptorOf(rows, own.settings);
    qlhost::Document doc = photo;
    ASSERT_EQ(Run(doc, [&](QDialog* dialog) { Press(dialog, "okButton"); }), noErr);
    ASSERT_TRUE(session->RecordedDescriptor().has_value());
    std::vector<FourCC> recorded, expected;
    for (const qlhost::DescriptorItem& item : session->RecordedDescriptor()->Items()) recorded.push_back(item.key);
    for (const char* key : own.keys) expected.push_back(Key(key));
    EXPECT_EQ(recorded, expected) << own.keys.size() << " keys";
  }
  if (!filter.ownRecords.empty()) return;
  std::vector<contract::Setting> switches;
  for (const RowFacts& row : rows)
    for (const RowFacts& gate : rows)
      if (row.recordedWhile >= 0 && gate.field == row.recordedWhile && gate.scripted &&
          std::find_if(switches.begin(), switches.end(), [&](const auto& s) { return gate.key == s.first; }) ==
              switches.end())
        switches.push_back({gate.key.c_str(), 1});
  for (const auto& [key, setting] : filter.recordedWhen) switches.push_back(setting);
  const auto ownRuleLeavesOut = [&](const std::string& key, bool on) {
    for (const auto& [own, setting] : filter.recordedWhen)
      if (key == own) return !on;
    return false;
  };
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "switches on" : "switches off");
    if (on) options.descriptor = contract::DescriptorOf(rows, switches);
    qlhost::Document doc = photo;
    ASSERT_EQ(Run(doc, [&](QDialog* dialog) { Press(dialog, "okButton"); }), noErr);
    const std::vector<uint8_t> kept = KeptRecord();
    ASSERT_TRUE(session->RecordedDescriptor().has_value());
    std::vector<FourCC> recorded, expected;
    for (const qlhost::DescriptorItem& item : session->RecordedDescriptor()->Items()) recorded.push_back(item.key);
    for (const RowFacts& row : rows) {
      if (!row.scripted) continue;
      const RowFacts* gate = nullptr;
      for (const RowFacts& g : rows)
        if (row.recordedWhile >= 0 && g.field == row.recordedWhile) gate = &g;
      if (ownRuleLeavesOut(row.key, on)) continue;
      if (!gate || contract::FieldValue(kept, *gate) != 0) expected.push_back(Key(row.key.c_str()));
    }
    EXPECT_EQ(recorded, expected);
    if (on) {
      EXPECT_EQ(recorded.size(), size_t(std::count_if(rows.begin(), rows.end(), [](const RowFacts& r) { return r.scripted; })));
    }
  }
}

TEST_P(DialogContract, TheRegistryEntryHoldsTheSavedRowsInOrder) {
  ASSERT_EQ(Run(photo,
                [&](QDialog* dialog) {
                  MoveTheSlider(dialog);
                  Press(dialog, "okButton");
                }),
            noErr);
  const std::optional<qlhost::Descriptor> entry = qlhost::Registry(options.registryDir).Get(filter.registryKey);
  ASSERT_TRUE(entry);
  std::vector<FourCC> keys, expected;
  for (const qlhost::DescriptorItem& item : entry->Items()) keys.push_back(item.key);
  for (const RowFacts* row : contract::SavedRows(rows)) expected.push_back(Key(row->key.c_str()));
  EXPECT_EQ(keys, expected) << entry->ToText();
}

TEST_P(DialogContract, ASettingsFileCarriesTheSignatureAndOpensBackToTheSameResult) {
  const fs::path file = temp / "saved-settings.prst";
  qlhost::Document saved = photo;
  ASSERT_EQ(Run(saved,
                [&](QDialog* dialog) {
                  MoveTheSlider(dialog);
                  ChooseFile(dialog, "saveButton", file);
                  Press(dialog, "okButton");
                }),
            noErr);
  const std::vector<uint8_t> kept = KeptRecord();

  const std::vector<uint8_t> bytes = ReadAll(file);
  std::vector<const RowFacts*> filed;
  for (const RowFacts& row : rows)
    if (row.filed) filed.push_back(&row);
  ASSERT_EQ(bytes.size(), 48u + 16u * filed.size());
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 12), filter.magichead);
  EXPECT_EQ(std::string(bytes.begin() + 32, bytes.begin() + 40), filter.pluginID);
  EXPECT_EQ(BigEndian(bytes, 40), filter.pluginVersion);
  EXPECT_EQ(BigEndian(bytes, 44), filed.size());
  for (size_t i = 0; i < filed.size(); ++i) {
    EXPECT_EQ(NameAt(bytes, int(i)), filed[i]->name) << i;
    EXPECT_EQ(int32_t(BigEndian(bytes, 60 + 16 * i)), contract::FieldValue(kept, *filed[i])) << filed[i]->name;
  }

  fs::remove_all(options.registryDir); // the file alone brings the values back
  qlhost::Document opened = photo;
  ASSERT_EQ(Run(opened,
                [&](QDialog* dialog) {
                  ChooseFile(dialog, "openButton", file);
                  Press(dialog, "okButton");
                }),
            noErr);
  const std::vector<uint8_t> reopened = KeptRecord();
  for (const RowFacts* row : filed)
    EXPECT_EQ(contract::FieldValue(reopened, *row), contract::FieldValue(kept, *row)) << row->name;
  EXPECT_EQ(qlhost::FirstDifference(opened, saved), "");
}

TEST_P(DialogContract, OutOfRangeValuesFromASettingsFileAreClamped) {
  std::vector<contract::Setting> values;
  for (const RowFacts& row : rows)
    if (row.filed && row.min) values.push_back({row.key.c_str(), values.size() % 2 ? *row.max + 500 : *row.min - 500});
  ASSERT_EQ(OpenSettingsFileWith(values, "out-of-range-settings"), noErr);
  // In range, though not always at the bound: the dialog's own rules (a light limit above the dark
  // one) may move a value on.
  const std::vector<uint8_t> kept = KeptRecord();
  for (const auto& [key, value] : values) {
    const RowFacts& row = *contract::FindRow(rows, key);
    EXPECT_GE(contract::FieldValue(kept, row), *row.min) << key;
    EXPECT_LE(contract::FieldValue(kept, row), *row.max) << key;
  }
}

// A filed value the dialog shows nowhere still arrives from the file: opening a settings file never
// loses what the dialog has no control for.
TEST_P(DialogContract, AFileBringsBackTheValuesTheDialogDoesNotShow) {
  std::vector<contract::Setting> values;
  for (const RowFacts& row : rows)
    if (row.filed && !row.tag && row.min && *row.max > *row.min)
      values.push_back({row.key.c_str(), row.value == *row.max ? *row.min : row.value + 1});
  if (values.empty()) GTEST_SKIP() << "every filed value has a control";
  ASSERT_EQ(OpenSettingsFileWith(values, "hidden-values.prst"), noErr);
  const std::vector<uint8_t> kept = KeptRecord();
  for (const auto& [key, value] : values) EXPECT_EQ(contract::FieldValue(kept, *contract::FindRow(rows, key)), value) << key;
}

// Each row's dialog tag names a control of the layout, and a slider spans its row's range.
TEST_P(DialogContract, SlidersSpanTheirRowsRanges) {
  Run(photo, [&](QDialog* dialog) {
    for (const RowFacts& row : rows) {
      if (!row.tag) continue;
      QObject* control = Toolkit::ViewWithTag(dialog, row.tag);
      EXPECT_NE(control, nullptr) << row.key << " tag " << row.tag;
      auto* slider = qobject_cast<QSlider*>(control);
      if (!slider || !row.min) continue;
      EXPECT_EQ(slider->minimum(), *row.min) << row.key << " tag " << row.tag;
      EXPECT_EQ(slider->maximum(), *row.max) << row.key << " tag " << row.tag;
    }
    Press(dialog, "cancelButton");
  });
}

INSTANTIATE_TEST_SUITE_P(Filters, DialogContract, ::testing::ValuesIn(contract::FiltersWithDialogs()), contract::FilterName());

// The qlhost command with a state folder of the test's own.
class QlhostDialogContract : public QlhostDialog, public ::testing::WithParamInterface<const FilterContract*> {
 protected:
  QlhostDialogContract() : QlhostDialog(GetParam()->bundle), filter(*GetParam()) {
    if (filter.drawsAtAnySettings) fixedSeed = 7;
    if (filter.layersOnly) UseLayeredPhoto();
  }
  const FilterContract& filter;
};

TEST_P(QlhostDialogContract, CancelWritesNoOutput) { ExpectCancelWritesNoOutput(filter.sliderTag); }

TEST_P(QlhostDialogContract, RecordOfTheDialogRunReplaysToTheSameOutput) {
  ExpectRecordOfTheDialogRunReplays([&](QDialog* dialog) {
    if (filter.page >= 0 && Tabs(dialog)) Tabs(dialog)->setCurrentIndex(filter.page);
    Slide(dialog, filter.sliderTag, -filter.sliderFrom);
    Press(dialog, "okButton");
  });
}

INSTANTIATE_TEST_SUITE_P(Filters, QlhostDialogContract, ::testing::ValuesIn(contract::FiltersWithDialogs()), contract::FilterName());

} // namespace
