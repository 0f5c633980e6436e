#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace flipbook::bench {

// An Xvfb of the run's own, on a display it picks itself, for the figures
// that need a real X server; ended with the object.
class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // The environment a program on this server runs in, Qt on its xcb platform.
    QProcessEnvironment environment() const;

private:
    QProcess m_server;
    QString m_display;
    // A session's private runtime folder, as a desktop gives one; without it
    // Qt warns at every launch.
    QTemporaryDir m_runtime;
};

} // namespace flipbook::bench
