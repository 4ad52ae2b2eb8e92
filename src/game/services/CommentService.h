#pragma once
// ICommentService: what the other areas of the game ask of the comments,
// installed by the comments' area at start-up (RegisterLogicClasses). Hiding
// every comment on screen the layer below offers already
// (IGameObjectServices::HideAllComments).
//
// Main thread only.
#include <memory>
#include <string>

namespace Tarvo
{
class CHierarchyObject;

class ICommentService
{
public:
    virtual ~ICommentService() = default;
    // The font of the hint comments; false when none is set. Default: false.
    virtual bool GetHintFontName(std::string& /*font*/) { return false; }
    // Shows the text key in the minor comment for the seconds (nothing for
    // an empty key). Default: nothing.
    virtual void ShowMinorComment(const std::string& /*textKey*/, float /*seconds*/,
                                  const std::shared_ptr<CHierarchyObject>& /*sender*/)
    {
    }
};

// Installs the comments' answers (empty: the default again).
void SetCommentService(std::shared_ptr<ICommentService> service);
ICommentService& GetCommentService();
} // namespace Tarvo
