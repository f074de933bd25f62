// Modal open and save panels from a request; a responder can answer them instead (scripted runs and tests).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct TukPanelRequest {
    enum Kind { Open, Save };
    Kind kind = Open;
    QString title;
    QString directory;
    QString proposedName;   // save panels
    QStringList fileTypes;  // extensions without the dot; a save panel requires the first
    QString fileTypeName;   // what an open panel's filter calls the listed files ("Varnetta labels")
    bool allowsMultiple = false;
    QString accessoryTitle; // an open panel's check box; none when empty
    bool choosesDirectories = false; // an open panel that chooses one folder, no files
};

struct TukPanelAnswer {
    int result = 0; // 1 OK, 0 cancelled
    QStringList paths;
    bool accessoryChecked = false;
};

class TukFilePanel {
public:
    // The type filter an open panel shows: the name and the patterns of the files it lists.
    static QString openFilter(const TukPanelRequest& request);

    // Runs the panel. A save panel's path always ends in the required extension.
    static TukPanelAnswer run(const TukPanelRequest& request);

    // An empty handler restores the panels.
    using Responder = std::function<TukPanelAnswer(const TukPanelRequest&)>;
    static void setResponder(Responder responder);
};
