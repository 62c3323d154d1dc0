/*
 * Writes a filter or expression tree as one line of text, so that tests can compare trees as
 * strings. Of starts a fresh dump and hands it to the root's Process, which calls back the method
 * for its node class. That method appends an opening part to the shared string out, sends its
 * children through Sub in order, and closes the bracket. Inner nodes stand in round brackets and
 * leaves in square ones; literals carry a type label and mostly go through Lit. Since out is only
 * ever appended to, a dump object serves one tree.
 */
#pragma once

// A structural dump of filter and expression trees, written through the
// visitor interfaces: node kinds, operation codes, literal types and exact
// values. Two trees are the same when their dumps are equal.

#include "VexaBLOBValue.h"
#include "VexaBinaryExpression.h"
#include "VexaBinaryLogicalOperator.h"
#include "VexaBooleanValue.h"
#include "VexaByteArray.h"
#include "VexaByteValue.h"
#include "VexaCLOBValue.h"
#include "VexaComparisonCondition.h"
#include "VexaComputedIdentifier.h"
#include "VexaDateTimeValue.h"
#include "VexaDecimalValue.h"
#include "VexaDistanceCondition.h"
#include "VexaDoubleValue.h"
#include "VexaExpressionCollection.h"
#include "VexaFunction.h"
#include "VexaGeometryValue.h"
#include "VexaIExpressionProcessor.h"
#include "VexaIFilterProcessor.h"
#include "VexaIdentifier.h"
#include "VexaInCondition.h"
#include "VexaInt16Value.h"
#include "VexaInt32Value.h"
#include "VexaInt64Value.h"
#include "VexaNullCondition.h"
#include "VexaParameter.h"
#include "VexaPtr.h"
#include "VexaSingleValue.h"
#include "VexaSpatialCondition.h"
#include "VexaStringValue.h"
#include "VexaUnaryExpression.h"
#include "VexaUnaryLogicalOperator.h"
#include "VexaValueExpressionCollection.h"

#include <cstdio>
#include <string>

// Implements both visitor interfaces because filters contain expressions: a comparison is reached
// as a filter, and its two sides as expressions, all writing into the same string.
class TreeDump : public VexaIExpressionProcessor, public VexaIFilterProcessor {
public:
    std::string out;

    // Borrows the tree for the call; f must not be null and is not released here.
    static std::string Of(VexaFilter* f)
    {
        TreeDump d;
        f->Process(static_cast<VexaIFilterProcessor*>(&d));
        return d.out;
    }
    static std::string Of(VexaExpression* e)
    {
        TreeDump d;
        e->Process(static_cast<VexaIExpressionProcessor*>(&d));
        return d.out;
    }

    void ProcessBinaryLogicalOperator(VexaBinaryLogicalOperator& f) override
    {
        // The operation is written as its enum number, so a renumbered enum changes the dumps,
        // though two dumps from one build still compare correctly.
        out += "(logic" + std::to_string(f.GetOperation()) + " ";
        Sub(VexaPtr<VexaFilter>(f.GetLeftOperand()));
        Sub(VexaPtr<VexaFilter>(f.GetRightOperand()));
        out += ")";
    }
    void ProcessUnaryLogicalOperator(VexaUnaryLogicalOperator& f) override
    {
        out += "(not ";
        Sub(VexaPtr<VexaFilter>(f.GetOperand()));
        out += ")";
    }
    void ProcessComparisonCondition(VexaComparisonCondition& f) override
    {
        // With operation code N, Width compared with the 32-bit integer 5 gives "(cmpN [id
        // <Width>] [int32 5] )"; the space before the bracket comes from Sub.
        out += "(cmp" + std::to_string(f.GetOperation()) + " ";
        Sub(VexaPtr<VexaExpression>(f.GetLeftExpression()));
        Sub(VexaPtr<VexaExpression>(f.GetRightExpression()));
        out += ")";
    }
    void ProcessInCondition(VexaInCondition& f) override
    {
        out += "(in ";
        Sub(VexaPtr<VexaExpression>(f.GetPropertyName()));
        VexaPtr<VexaValueExpressionCollection> values(f.GetValues());
        // The values keep their order, so two lists with the same values in another order dump
        // differently.
        for (int i = 0; i < values->GetCount(); ++i)
            Sub(VexaPtr<VexaExpression>(values->GetItem(i)));
        out += ")";
    }
    void ProcessNullCondition(VexaNullCondition& f) override
    {
        out += "(isnull ";
        Sub(VexaPtr<VexaExpression>(f.GetPropertyName()));
        out += ")";
    }
    void ProcessSpatialCondition(VexaSpatialCondition& f) override
    {
        out += "(spatial" + std::to_string(f.GetOperation()) + " ";
        Sub(VexaPtr<VexaExpression>(f.GetPropertyName()));
        Sub(VexaPtr<VexaExpression>(f.GetGeometry()));
        out += ")";
    }
    void ProcessDistanceCondition(VexaDistanceCondition& f) override
    {
        out += "(distance" + std::to_string(f.GetOperation()) + " " + Hex(f.GetDistance()) + " ";
        Sub(VexaPtr<VexaExpression>(f.GetPropertyName()));
        Sub(VexaPtr<VexaExpression>(f.GetGeometry()));
        out += ")";
    }

    void ProcessBinaryExpression(VexaBinaryExpression& e) override
    {
        out += "(bin" + std::to_string(e.GetOperation()) + " ";
        Sub(VexaPtr<VexaExpression>(e.GetLeftExpression()));
        Sub(VexaPtr<VexaExpression>(e.GetRightExpression()));
        out += ")";
    }
    void ProcessUnaryExpression(VexaUnaryExpression& e) override
    {
        out += "(neg ";
        Sub(VexaPtr<VexaExpression>(e.GetExpression()));
        out += ")";
    }
    void ProcessFunction(VexaFunction& e) override
    {
        // The first argument follows the name directly: a call of Upper on Name gives "(call
        // Upper[id <Name>] )", and one without arguments ends right after the name.
        out += "(call " + Narrow(e.GetName());
        VexaPtr<VexaExpressionCollection> args(e.GetArguments());
        for (int i = 0; i < args->GetCount(); ++i)
            Sub(VexaPtr<VexaExpression>(args->GetItem(i)));
        out += ")";
    }
    // The parts one by one, so that the scoped Roads.Width and the whole
    // name "Roads.Width" differ.
    void ProcessIdentifier(VexaIdentifier& e) override
    {
        int n = 0;
        // GetScope sets n to the number of scope parts, so it must run before the loop. The scoped
        // name gives "[id <Roads> <Width>]" and the whole name "[id <Roads.Width>]".
        wchar_t const* const* scope = e.GetScope(n);
        out += "[id";
        for (int i = 0; i < n; ++i)
            out += " <" + Narrow(scope[i]) + ">";
        out += " <" + Narrow(e.GetName()) + ">]";
    }
    void ProcessComputedIdentifier(VexaComputedIdentifier& e) override
    {
        out += "(as " + Narrow(e.GetText()) + " ";
        Sub(VexaPtr<VexaExpression>(e.GetExpression()));
        out += ")";
    }
    void ProcessParameter(VexaParameter& e) override { out += "[param " + Narrow(e.GetName()) + "]"; }
    void ProcessBooleanValue(VexaBooleanValue& v) override
    {
        // IsNull is asked first, so GetBoolean is not called on a null value.
        out += v.IsNull() ? "[bool null]" : v.GetBoolean() ? "[bool 1]" : "[bool 0]";
    }
    void ProcessByteValue(VexaByteValue& v) override
    {
        Lit("byte", v, [&] { return std::to_string(v.GetByte()); });
    }
    void ProcessDateTimeValue(VexaDateTimeValue& v) override
    {
        Lit("datetime", v, [&] {
            VexaDateTime const d = v.GetDateTime();
            // Seconds are a floating-point number and go through Hex, so fractions that differ in
            // the last bit show up; the other parts are whole numbers.
            return std::to_string(d.year) + "/" + std::to_string(d.month) + "/" + std::to_string(d.day) + " " +
                   std::to_string(d.hour) + ":" + std::to_string(d.minute) + ":" + Hex(d.seconds);
        });
    }
    void ProcessDecimalValue(VexaDecimalValue& v) override
    {
        Lit("decimal", v, [&] { return Hex(v.GetDecimal()); });
    }
    void ProcessDoubleValue(VexaDoubleValue& v) override
    {
        Lit("double", v, [&] { return Hex(v.GetDouble()); });
    }
    void ProcessInt16Value(VexaInt16Value& v) override
    {
        Lit("int16", v, [&] { return std::to_string(v.GetInt16()); });
    }
    void ProcessInt32Value(VexaInt32Value& v) override
    {
        Lit("int32", v, [&] { return std::to_string(v.GetInt32()); });
    }
    void ProcessInt64Value(VexaInt64Value& v) override
    {
        Lit("int64", v, [&] { return std::to_string(v.GetInt64()); });
    }
    void ProcessSingleValue(VexaSingleValue& v) override
    {
        // Widening a float to double is exact, so the single 0.1 gives 0x1.99999ap-4 where the
        // double 0.1 gives 0x1.999999999999ap-4.
        Lit("single", v, [&] { return Hex(v.GetSingle()); });
    }
    void ProcessStringValue(VexaStringValue& v) override
    {
        Lit("string", v, [&] { return Narrow(v.GetString()); });
    }
    void ProcessBLOBValue(VexaBLOBValue& v) override
    {
        Lit("blob", v, [&] { return Bytes(VexaPtr<VexaByteArray>(v.GetData())); });
    }
    void ProcessCLOBValue(VexaCLOBValue& v) override
    {
        Lit("clob", v, [&] { return Bytes(VexaPtr<VexaByteArray>(v.GetData())); });
    }
    void ProcessGeometryValue(VexaGeometryValue& v) override
    {
        // Written out here because Lit takes a VexaDataValue, which a geometry value is not
        // treated as.
        out += v.IsNull() ? "[geom null]" : "[geom " + Bytes(VexaPtr<VexaByteArray>(v.GetGeometry())) + "]";
    }

    static std::string Narrow(wchar_t const* s)
    {
        std::string r;
        for (; *s; ++s) {
            if (*s < 128) {
                r += char(*s);
            } else {
                char buf[16];
                std::snprintf(buf, sizeof buf, "\\u%x;", unsigned(*s));
                r += buf;
            }
        }
        return r;
    }
    // Goes through the C string, so text after an embedded null character is not dumped.
    static std::string Narrow(std::wstring const& s) { return Narrow(s.c_str()); }

private:
    // The text comes as a callable so that it runs only for a value that is not null; the getters
    // are not called on null ones.
    template <class F>
    void Lit(char const* kind, VexaDataValue& v, F text)
    {
        out += std::string("[") + kind + " " + (v.IsNull() ? std::string("null") : text()) + "]";
    }
    static std::string Hex(double d)
    {
        // The %a form is exact, so equal finite numbers give equal text and neighbouring doubles
        // differ. Negative zero differs from zero too.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%a", d);
        return buf;
    }
    static std::string Bytes(VexaPtr<VexaByteArray> const& a)
    {
        std::string r;
        // Room for two hex digits and the terminator. An empty array adds nothing, so an empty
        // BLOB reads "[blob ]" and a null one "[blob null]".
        char buf[4];
        for (int i = 0; i < a->GetCount(); ++i) {
            std::snprintf(buf, sizeof buf, "%02x", a->GetData()[i]);
            r += buf;
        }
        return r;
    }
    // Takes the smart pointer by reference, so the temporary made by the caller keeps the child
    // alive until its whole subtree is written. The child must not be null.
    void Sub(VexaPtr<VexaFilter> const& f)
    {
        f->Process(static_cast<VexaIFilterProcessor*>(this));
        out += " ";
    }
    void Sub(VexaPtr<VexaExpression> const& e)
    {
        // The cast names the expression side of this object; the filter overload above does the
        // same with the filter side.
        e->Process(static_cast<VexaIExpressionProcessor*>(this));
        out += " ";
    }
};
