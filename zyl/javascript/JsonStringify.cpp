/*
 * Swaps an engine's JSON.stringify for a script algorithm behind a thin native entry. Install
 * evaluates the script text once per engine and attaches the resulting function to the native one
 * as its data; a script's call then enters Stringify, which boxes the arguments and runs that
 * function. Inside the script, str writes one value and hands objects to jo and arrays to ja,
 * which call str again for their members. The levels of one call share the stack of open values,
 * the current indent and the first refusal, and all three start afresh with the next call.
 */
#include "JsonStringify.h"

#include <QScriptEngine>
#include <QScriptValue>
#include <QString>

namespace vlmr {
namespace js {

namespace {

// ECMAScript 5, 15.12.3, step by step; %1 is MaxDepth. The cycle message is
// the engine's own. Every value travels in a box ({h: value}): the engine
// writes the arguments of each level into the stack trace of an error, and
// a deeply nested array written there as text would run its call stack
// out. For the same reason a cycle or a value nested too deep is thrown
// only once every level has returned.
const char* const Source = R"js((function () {
    var maxDepth = %1;
    var toText = Object.prototype.toString;
    var escapes = {'"': '\\"', '\\': '\\\\', '\b': '\\b', '\f': '\\f', '\n': '\\n', '\r': '\\r', '\t': '\\t'};
    var special = /["\\\u0000-\u001f]/g;
    function escape(c) {
        return escapes[c] || '\\u' + ('0000' + c.charCodeAt(0).toString(16)).slice(-4);
    }
    function quote(text) {
        return '"' + text.replace(special, escape) + '"';
    }
    return function stringify(call) {
        var replacer = call.replacer, space = call.space;
        var stack = [], indent = '', gap = '', propertyList, replacerFunction, refused;
        if (replacer !== null && (typeof replacer === 'object' || typeof replacer === 'function')) {
            if (typeof replacer === 'function') {
                replacerFunction = replacer;
            } else if (toText.call(replacer) === '[object Array]') {
                propertyList = [];
                for (var r = 0, count = replacer.length; r < count; ++r) {
                    var v = replacer[r], item;
                    if (typeof v === 'string')
                        item = v;
                    else if (typeof v === 'number')
                        item = String(v);
                    else if (v !== null && typeof v === 'object' &&
                             (toText.call(v) === '[object String]' || toText.call(v) === '[object Number]'))
                        item = String(v);
                    else
                        continue;
                    if (propertyList.indexOf(item) < 0)
                        propertyList.push(item);
                }
            }
        }
        if (space !== null && typeof space === 'object') {
            if (toText.call(space) === '[object Number]')
                space = Number(space);
            else if (toText.call(space) === '[object String]')
                space = String(space);
        }
        if (typeof space === 'number') {
            for (var s = Math.min(10, Math.floor(space)); s >= 1; --s)
                gap += ' ';
        } else if (typeof space === 'string') {
            gap = space.substring(0, 10);
        }
        function str(key, holder) {
            var value = holder.h[key];
            if (value !== null && typeof value === 'object' && typeof value.toJSON === 'function')
                value = value.toJSON(key);
            if (replacerFunction)
                value = replacerFunction.call(holder.h, key, value);
            if (value !== null && typeof value === 'object') {
                var kind = toText.call(value);
                if (kind === '[object Number]')
                    value = Number(value);
                else if (kind === '[object String]')
                    value = String(value);
                else if (kind === '[object Boolean]')
                    value = value.valueOf();
            }
            if (value === null)
                return 'null';
            switch (typeof value) {
            case 'boolean': return value ? 'true' : 'false';
            case 'string': return quote(value);
            case 'number': return isFinite(value) ? String(value) : 'null';
            case 'object': return toText.call(value) === '[object Array]' ? ja({h: value}) : jo({h: value});
            }
            return undefined;
        }
        function enter(box) {
            if (stack.indexOf(box.h) >= 0)
                refused = refused || new TypeError('JSON.stringify cannot serialize cyclic structures.');
            else if (stack.length >= maxDepth)
                refused = refused || new RangeError('JSON.stringify: the value is nested deeper than ' + maxDepth +
                                                    ' levels');
            if (refused)
                return false;
            stack.push(box.h);
            return true;
        }
        // The text of an object or array of the written members, the level
        // left.
        function leave(partial, open, close, stepback) {
            var text = partial.length === 0 ? open + close
                     : gap ? open + '\n' + indent + partial.join(',\n' + indent) + '\n' + stepback + close
                           : open + partial.join(',') + close;
            stack.pop();
            indent = stepback;
            return text;
        }
        function jo(box) {
            if (!enter(box))
                return undefined;
            var stepback = indent;
            indent += gap;
            var keys = propertyList || Object.keys(box.h), partial = [];
            for (var k = 0; k < keys.length && !refused; ++k) {
                var member = str(keys[k], box);
                if (member !== undefined)
                    partial.push(quote(keys[k]) + (gap ? ': ' : ':') + member);
            }
            return leave(partial, '{', '}', stepback);
        }
        function ja(box) {
            if (!enter(box))
                return undefined;
            var stepback = indent;
            indent += gap;
            var partial = [];
            for (var i = 0, length = box.h.length >>> 0; i < length && !refused; ++i) {
                var element = str(String(i), box);
                partial.push(element === undefined ? 'null' : element);
            }
            return leave(partial, '[', ']', stepback);
        }
        var text = str('', {h: {'': call.value}});
        if (refused)
            throw refused;
        return text;
    };
})())js";

// JSON.stringify(value, replacer, space): the script's algorithm (the
// callee's data) with the arguments in a box.
QScriptValue Stringify(QScriptContext* context, QScriptEngine* engine)
{
    // The box is a plain object whose property names must match what the script reads: call.value,
    // call.replacer and call.space. Renaming one here without the other would silently turn that
    // argument into undefined.
    QScriptValue call = engine->newObject();
    // An argument the caller left out reads as undefined. For the replacer and the space that
    // means none: the script's type tests pass over undefined, so the gap stays empty and the text
    // comes out on one line.
    call.setProperty(QStringLiteral("value"), context->argument(0));
    call.setProperty(QStringLiteral("replacer"), context->argument(1));
    call.setProperty(QStringLiteral("space"), context->argument(2));
    // The algorithm comes from the called function itself, not from a static, so engines that each
    // had Install run keep their own copy.
    QScriptValue algorithm = context->callee().data();
    // The script does not use its this object, so an invalid value is passed for it. As an
    // example, {a: [1, undefined]} without a space gives {"a":[1,null]}: ja writes null for an
    // element that has no text, while jo would leave such a member out.
    const QScriptValue result = algorithm.call(QScriptValue(), QScriptValueList() << call);
    // After a throw, result holds the thrown value: the script's own TypeError or RangeError, or
    // whatever a toJSON method or a replacer function raised. Throwing it again from this context
    // passes the same value on to the calling script.
    if (engine->hasUncaughtException())
        return context->throwValue(result);
    // This is undefined rather than a string when the outermost value has no JSON text, as for a
    // function or for undefined itself.
    return result;
}

} // namespace

// Acts on the engine's current global JSON object, so it has to run before the scripts that should
// get the replacement. A script that saved the earlier function in a variable would go on using
// that one.
void JsonStringify::Install(QScriptEngine* engine)
{
    // An engine without a JSON object is left as it is; none is created.
    QScriptValue json = engine->globalObject().property(QStringLiteral("JSON"));
    if (!json.isObject())
        return;
    // arg puts 1000 in place of %1, so the text must hold no other percent sign followed by a
    // digit. The outer function runs here, once, and yields the inner one; its escape table and
    // helpers are therefore shared by later calls. With the bound at 1000, arrays nested 1000 deep
    // are written and the 1001st level is refused.
    const QScriptValue algorithm = engine->evaluate(QString::fromLatin1(Source).arg(MaxDepth));
    // If the text does not evaluate to a function, the exception is cleared so that it does not
    // surface in the next script, and the engine keeps the stringify it had.
    if (engine->hasUncaughtException() || !algorithm.isFunction()) {
        engine->clearExceptions();
        return;
    }
    // The 3 becomes the function's length property, the number of its declared parameters.
    QScriptValue stringify = engine->newFunction(&Stringify, 3);
    // The data is internal to the function object: scripts cannot read it as a property, and it
    // keeps the algorithm alive as long as the function is.
    stringify.setData(algorithm);
    // Hidden from enumeration, so a for-in loop over JSON does not list it.
    json.setProperty(QStringLiteral("stringify"), stringify, QScriptValue::SkipInEnumeration);
}

} // namespace js
} // namespace vlmr
