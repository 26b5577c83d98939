/*
 * Gives each test its own folder tree on disk and short helpers that take paths relative to it.
 * SetUp fills the source with two bundles and a loose file, and the tree is deleted with the
 * fixture.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A scratch folder holding the plug-ins to install ("source"), the chosen folder ("chosen") and a
// folder an attacker wants written ("outside").
class TreeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mRoot.isValid());
    for (const char* folder : {"source", "chosen", "outside"}) ASSERT_TRUE(QDir(mRoot.path()).mkpath(folder));
    WriteFile("source/Brightness.plugin/Brightness.so", "brightness code");
    WriteFile("source/Brightness.plugin/Resources/Brightness.ui", "<ui/>");
    WriteFile("source/Contrast.plugin/Contrast.so", "contrast code");
    WriteFile("source/README.txt", "not a bundle");
  }

  QString Path(const QString& relative) const { return QDir(mRoot.path()).filePath(relative); }
  std::string LocalPath(const QString& relative) const { return QFile::encodeName(Path(relative)).toStdString(); }

  // Makes missing parent folders and overwrites an existing file. A failed ASSERT leaves only this
  // helper; the test goes on, marked as failed.
  void WriteFile(const QString& relative, const QByteArray& contents) const {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Path(relative)).path()));
    QFile file(Path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
  }

  QByteArray ReadFile(const QString& relative) const {
    QFile file(Path(relative));
    // The marker keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  void MakeLink(const QString& relative, const QString& target) const {
    ASSERT_TRUE(QFile::link(Path(target), Path(relative)));
  }

  QStringList Entries(const QString& relative) const {
    // QDir::System is needed to list links whose target is gone. Names come back sorted, so lists
    // can be compared directly.
    return QDir(Path(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }

 private:
  QTemporaryDir mRoot;
};
