#include "tagmask.h"

#include <limits>

#include "tagsave.h"

namespace app {

namespace {

bool IsMaskDigit(QChar c, QChar first) { return c >= first && c <= u'9'; }

// The text before the last "." (the whole text when it has none).
QString WithoutExtension(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? name : name.left(dot);
}

// From the last "." on, the dot included; empty when there is none.
QString ExtensionOf(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot);
}

// Characters a file name cannot hold on the platforms the files travel to, or that a
// tag may carry but a name should not (line breaks, tabs and other controls).
bool ForbiddenInName(QChar c) {
  switch (c.unicode()) {
    case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
      return true;
    default:
      break;
  }
  const QChar::Category category = c.category();
  return category == QChar::Other_Control || category == QChar::Separator_Line ||
         category == QChar::Separator_Paragraph;
}

}  // namespace

bool MaskValuesEmpty(const TMaskValues& values) {
  for (const QString& value : values)
    if (!value.isEmpty()) return false;
  return true;
}

bool MaskFieldIsNumber(TMaskField field) { return field == mfYear || field == mfTrack || field == mfDisk; }

bool IsPlainInteger(const QString& text) {
  // Parsed by hand: the library conversions accept blanks around the number, which a
  // number cut out of a file name must not have.
  qsizetype at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  if (at == text.size()) return false;
  int64_t value = 0;
  for (; at < text.size(); ++at) {
    const QChar c = text[at];
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c.unicode() - u'0');
    if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return false;
  }
  return negative ? -value >= std::numeric_limits<int32_t>::min() : value <= std::numeric_limits<int32_t>::max();
}

TParsedMask ParseFileNameMask(const QString& mask) {
  TParsedMask parsed;
  QString literal;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    if (mask[i] == u'%' && i + 1 < mask.size() && IsMaskDigit(mask[i + 1], u'1')) {
      // The literal since the last placeholder ends that placeholder's value; before the
      // first one it is a prefix the name starts with.
      if (parsed.Placeholders.isEmpty()) parsed.Prefix = literal;
      else parsed.Separators.append(literal);
      literal.clear();
      parsed.Placeholders.append(mask[i + 1].unicode() - u'0');
      ++i;
    } else {
      literal += mask[i];
    }
  }
  // Text after the last placeholder takes no part: the last value is the rest of the name.
  if (!parsed.Placeholders.isEmpty()) parsed.Separators.append(QString());
  return parsed;
}

TMaskValues MatchFileName(const TParsedMask& mask, const QString& fileName) {
  TMaskValues values;
  QString rest = WithoutExtension(fileName);
  if (!rest.startsWith(mask.Prefix)) return values;
  rest.remove(0, mask.Prefix.size());
  for (qsizetype j = 0; j < mask.Placeholders.size(); ++j) {
    const QString separator = mask.Separators.value(j);
    QString value;
    const qsizetype at = separator.isEmpty() ? -1 : rest.indexOf(separator);
    if (at >= 0) {
      value = rest.left(at);
      rest.remove(0, at + separator.size());
    } else {
      // No separator, or one the name lacks: the value is all that is left.
      value = rest;
      rest.clear();
    }
    const TMaskField field = TMaskField(mask.Placeholders[j]);
    if (MaskFieldIsNumber(field) && !IsPlainInteger(value)) value.clear();
    MaskValue(values, field) = value;
  }
  return values;
}

QString RunningNumber(const TRenameOptions& options, int64_t index) {
  const int64_t number = options.Start + index;
  // The digits are padded, the sign stays in front of them.
  const QString digits = QString::number(number < 0 ? -uint64_t(number) : uint64_t(number));
  return (number < 0 ? QStringLiteral("-") : QString()) + digits.rightJustified(options.Digits, u'0');
}

QString ProposedFileName(const TRenameOptions& options, const TMaskValues& values, int64_t index,
                         const QString& currentName) {
  const QString& mask = options.Mask;
  QString name;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    if (mask[i] == u'%' && i + 1 < mask.size() && IsMaskDigit(mask[i + 1], u'0')) {
      const int digit = mask[i + 1].unicode() - u'0';
      name += digit == 0 ? RunningNumber(options, index) : MaskValue(values, TMaskField(digit));
      ++i;
    } else {
      name += mask[i];
    }
  }
  if (name.isEmpty()) return currentName;
  name = ChangeCaseLetters(name, options.CaseLetters, options.InitialCapsMask);
  switch (options.Spaces) {
    case 1: name.replace(u' ', u'_'); break;
    case 2: name.replace(u'_', u' '); break;
    case 3: name.remove(u' '); break;
    case 4: name.remove(u'_'); break;
    default: break;
  }
  return name + ExtensionOf(currentName);
}

QString CleanFileName(const QString& proposed) {
  QString name;
  name.reserve(proposed.size());
  for (QChar c : proposed)
    if (!ForbiddenInName(c)) name += c;
  // Nothing before the extension would make a hidden file (".mp3"); "." and ".." name
  // folders.
  if (name.isEmpty() || name.lastIndexOf(u'.') == 0 || name == u"..") return {};
  return name;
}

}  // namespace app
