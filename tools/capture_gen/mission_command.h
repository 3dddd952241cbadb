#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace skarvel::capturegen {

// The generator's mission mode: its options, and the run that writes the set and tells what
// it wrote.
class MissionCommand {
public:
    MissionCommand();

    void AddTo(QCommandLineParser& parser) const;
    bool Chosen(const QCommandLineParser& parser) const { return parser.isSet(folder_); }
    // The exit code: 0 written, 1 not written, 2 settings that make no mission.
    int Run(const QCommandLineParser& parser) const;

private:
    QCommandLineOption folder_;
    QCommandLineOption days_;
    QCommandLineOption stations_;
    QCommandLineOption passesPerDay_;
    QCommandLineOption frames_;
    QCommandLineOption seed_;
};

}  // namespace skarvel::capturegen
