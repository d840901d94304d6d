// The data-queue functions, thin layers over the queues.
#include "bifs/queuefuncs.h"

#include "core/error.h"
#include "core/interp_state.h"
#include "queues/queues.h"

StrPtr bif_queued(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 0);
    std::int64_t n = queue_count(interp);
    return bif_int_string(interp, n < 0 ? 0 : n);
}

StrPtr bif_makebuf(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 0);
    return bif_int_string(interp, queue_makebuf(interp));
}

StrPtr bif_dropbuf(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 1);
    std::int64_t n = args.has(1) ? bif_whole(interp, args, 1, 0) : -1;
    return bif_int_string(interp, queue_dropbuf(interp, n));
}

StrPtr bif_desbuf(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 0);
    return bif_int_string(interp, queue_dropbuf(interp, 0));
}

StrPtr bif_buftype(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 0);
    queue_dump(interp);
    return str_make(interp, std::string_view());
}

StrPtr bif_rxqueue(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 3);
    char option = bif_option(interp, args, 1, "CDGS", "T");
    auto required = [&] {
        if (!args.has(2)) raise_error(interp, 40, 5, {args.name, 2});
        return args.view(2);
    };
    switch (option) {
    case 'C':
        return queue_create(interp, args.has(2) ? std::optional<std::string_view>(args.view(2)) : std::nullopt);
    case 'D':
        return bif_int_string(interp, queue_delete(interp, required()));
    case 'G':
        if (args.count() > 1) raise_error(interp, 40, 4, {args.name, 1});
        return queue_current_name(interp);
    case 'S': {
        std::string_view name = required();
        if (name.empty()) raise_error(interp, 94, 104, {name});
        return queue_set_current(interp, name);
    }
    default:  // 'T'
        required();
        raise_error(interp, 94, 111, {"TIMEOUT"});
    }
}
