#pragma once
// Answers for every box and dialog, given in advance, and a record of what was shown.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "vcl/Dialogs.h"

class ScriptedUserInterface : public TUserInterface {
public:
    ScriptedUserInterface() { SetUserInterface(this); }
    ~ScriptedUserInterface() override { SetUserInterface(nullptr); }

    std::deque<int> Answers;                             // for Confirm; Yes when none is left
    std::deque<std::optional<std::string>> FileChoices;  // for ChooseFile; cancel when none is left
    std::vector<std::string> Questions;
    std::vector<std::string> Errors;
    std::vector<std::string> ErrorCaptions;
    std::vector<TFileDialogRequest> FileRequests;

    int Confirm(const std::string& question) override
    {
        Questions.push_back(question);
        if (Answers.empty())
            return mrYes;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void ShowError(const std::string& caption, const std::string& text) override
    {
        ErrorCaptions.push_back(caption);
        Errors.push_back(text);
    }
    std::optional<std::string> ChooseFile(const TFileDialogRequest& request) override
    {
        FileRequests.push_back(request);
        if (FileChoices.empty())
            return std::nullopt;
        auto choice = FileChoices.front();
        FileChoices.pop_front();
        return choice;
    }
};
